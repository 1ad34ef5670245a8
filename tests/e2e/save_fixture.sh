# Sourced by the scripts that drive the real program: a synthetic save,
# one edit of it made by keyboard (with key from tests/support/x_session.sh),
# and a check of what that edit wrote.

# make_save FILE: a 600-byte save, filler without any "|", the marker at
# offset 100 and the pilot's fields after it: mission 05, rank Captain,
# access Silver, kills 1234, difficulty Medium, male.
make_save() {
    local save=$1
    head -c 600 /dev/zero | tr '\0' 'A' >"$save"
    put_byte "$save" 100 124 # marker
    put_byte "$save" 101 5   # mission 05
    put_byte "$save" 137 3   # rank Captain
    put_byte "$save" 141 1   # access Silver
    put_byte "$save" 145 210 # kills 1234, low byte
    put_byte "$save" 146 4   #   high byte
    put_byte "$save" 433 1   # difficulty Medium
    put_byte "$save" 435 0   # male
}

put_byte() { # file offset value
    printf "$(printf '\\%03o' "$3")" | dd of="$1" bs=1 seek="$2" conv=notrunc status=none
}

byte_at() { # file offset
    od -An -tu1 -j "$2" -N1 "$1" | tr -d ' '
}

# With "Open File" focused in the window and a save open: takes the next
# rank, types 4321 kills and presses "Save File". "OK" comes next.
edit_by_keyboard() {
    # Tab to the rank list (after "Save File", "OK" and the mission list)
    # and take the next rank.
    key Tab Tab Tab Tab
    key Down
    # On through the access level to the kills box, which selects its text.
    key Tab Tab
    xdotool type --delay 60 "4321"
    sleep 0.3
    # Difficulty, the pilot model, "Open File", then "Save File".
    key Tab Tab Tab Tab
    key space
}

# saved_edit_problems ORIGINAL SAVE BACKUP: prints what is wrong with the
# files after edit_by_keyboard, nothing when they are right.
saved_edit_problems() {
    local original=$1 save=$2 backup=$3 changed
    cmp -s "$backup" "$original" || echo "the backup differs from the file as it was"
    [ "$(byte_at "$save" 137)" = 4 ] || echo "rank byte is $(byte_at "$save" 137), expected 4"
    [ "$(byte_at "$save" 146)" = 16 ] || echo "kills high byte is $(byte_at "$save" 146), expected 16"
    [ "$(byte_at "$save" 145)" = 225 ] || echo "kills low byte is $(byte_at "$save" 145), expected 225"
    # Every other byte is as it was.
    changed=$({ cmp -l "$original" "$save" || true; } | awk '{ printf "%d ", $1 - 1 }')
    [ "$changed" = "137 145 146 " ] || echo "changed offsets: $changed"
    [ "$(stat -c %s "$save")" = 600 ] || echo "the save changed its size"
}
