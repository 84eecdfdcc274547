file(REMOVE_RECURSE
  "libdrel_platform.a"
)
