# AddressSanitizer and UndefinedBehaviorSanitizer for the whole build when TESSARINE_SANITIZE is on.
if(TESSARINE_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

# ThreadSanitizer for the whole build when TESSARINE_TSAN is on: the conversion runs its passes on
# two threads, and a forgotten wait shows only as a race. It cannot be combined with ASan.
if(TESSARINE_TSAN)
    if(TESSARINE_SANITIZE)
        message(FATAL_ERROR "TESSARINE_TSAN and TESSARINE_SANITIZE cannot be on together.")
    endif()
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
endif()
