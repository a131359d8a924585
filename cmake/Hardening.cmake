# Hardened programs, as Debian builds its packages: stack protector, fortified C library calls
# (they need optimisation, and the sanitizers bring their own checks), and a relocation table
# that is read-only once every symbol is bound at start.
option(VIDORIA_HARDENING "Build with stack protector, _FORTIFY_SOURCE=2, relro and now" ON)
if(NOT VIDORIA_HARDENING)
    return()
endif()
add_compile_options(-fstack-protector-strong)
if(NOT VIDORIA_ASAN AND NOT VIDORIA_TSAN AND NOT VIDORIA_FUZZ)
    add_compile_options($<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE>
                        $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
endif()
add_link_options(-Wl,-z,relro -Wl,-z,now)
