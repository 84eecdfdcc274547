# Sourced by the test scripts: side_by_side JOBS FUNCTION ITEM... runs FUNCTION ITEM for
# every item, JOBS at a time, and returns when all have ended. FUNCTION records its own
# result; the caller reads them afterwards in the items' order.
side_by_side() {
  local jobs=$1 fn=$2 running=0 item
  shift 2
  for item in "$@"; do
    "$fn" "$item" &
    running=$(( running + 1 ))
    if (( running >= jobs )); then
      wait -n
      running=$(( running - 1 ))
    fi
  done
  wait
}
