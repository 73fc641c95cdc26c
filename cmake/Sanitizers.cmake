# -DPLIX_SANITIZE=ON builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer; any report fails the run.
option(PLIX_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(PLIX_SANITIZE)
  set(plixSanitizerFlags -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_options(${plixSanitizerFlags})
  add_link_options(${plixSanitizerFlags})
endif()
