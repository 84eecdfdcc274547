file(REMOVE_RECURSE
  "libdrel_common.a"
)
