# Included by the top-level CMakeLists.txt before any target exists, so that everything the fuzz
# targets link (the engine's decoders above all) is instrumented for libFuzzer's coverage and
# checked by AddressSanitizer and UBSan. Only clang ships libFuzzer.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "VORREL_FUZZ needs clang: configure with CC=clang CXX=clang++ (scripts/ci/fuzz does)")
endif()
add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer -g)
add_link_options(-fsanitize=address,undefined)
