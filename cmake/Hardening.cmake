# Every build is hardened as Debian builds its packages (`DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags`):
# a stack protector, format strings checked, libc calls fortified and relocations made read-only once resolved at
# start. Fortifying needs the optimiser (glibc warns and does nothing without it): only the optimised build types
# get it.
add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security
                    $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-D_FORTIFY_SOURCE=2>)
add_link_options(LINKER:-z,relro LINKER:-z,now)
