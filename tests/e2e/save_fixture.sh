# Sourced by the scripts that drive the real program: a synthetic save and
# a way to read its bytes back.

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
