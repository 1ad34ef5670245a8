#!/usr/bin/env bash
# The shipped exe as Windows will load it: a desktop (GUI) program of at
# most a megabyte that imports nothing but Windows' own DLLs (no libgcc,
# libstdc++ or winpthread DLL, which Windows does not have), and only those
# the first window needs: comdlg32 and ole32, with all they load, come with
# the first Open dialog or screen reader annotation (system_library.h).
#
# The console companion pilotedit.com is checked the same way as a
# console program (SUBSYSTEM "Windows CUI").
#
#   check_exe.sh PILOTEDIT.exe OBJDUMP [SUBSYSTEM]
set -uo pipefail

EXE=$1
OBJDUMP=$2
SUBSYSTEM=${3:-Windows GUI}
ALLOWED=" kernel32.dll user32.dll gdi32.dll shell32.dll msvcrt.dll "

size=$(stat -c %s "$EXE")
[ "$size" -le 1048576 ] || { echo "FAIL: $EXE is $size bytes, more than 1 MiB"; exit 1; }
headers=$("$OBJDUMP" -p "$EXE") || { echo "FAIL: $OBJDUMP cannot read $EXE"; exit 1; }
grep -q "Subsystem.*$SUBSYSTEM" <<<"$headers" || { echo "FAIL: not a $SUBSYSTEM program"; exit 1; }
dlls=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers" | tr 'A-Z' 'a-z')
[ -n "$dlls" ] || { echo "FAIL: no imports found"; exit 1; }
for dll in $dlls; do
    case $ALLOWED in
    *" $dll "*) ;;
    *) echo "FAIL: imports $dll"; exit 1 ;;
    esac
done
echo "PASS: $size bytes, imports" $dlls
