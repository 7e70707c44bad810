// The OBJ loader's implementation, compiled with our instrumentation (the fuzzer's or the sanitizers').
#define TINYOBJLOADER_IMPLEMENTATION
#include <tiny_obj_loader.h>
