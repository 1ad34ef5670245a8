# Sourced by the end-to-end scripts, which each define fail().
# wait_for DESCRIPTION COMMAND...: runs COMMAND every 0.1 s until it
# succeeds, for up to 15 s, then fails with the description.
wait_for() {
    local what=$1
    shift
    for _ in $(seq 1 150); do
        if "$@"; then
            return 0
        fi
        sleep 0.1
    done
    fail "timed out waiting for $what"
}
