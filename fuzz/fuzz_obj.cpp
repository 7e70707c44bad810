// The model: OBJ text, and after the first NUL byte (if any) the text of the material library
// that every mtllib line of the model is given.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/obj_model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find('\0');
    const std::string obj = input.substr(0, split);
    const bool hasMtl = split != std::string::npos;
    const std::string mtl = hasMtl ? input.substr(split + 1) : std::string();
    ObjModel model;
    const bool loaded = model.LoadFromText(obj, [&mtl, hasMtl](const std::string&, std::string& text) {
        text = mtl;
        return hasMtl;
    });
    if (loaded) {
        const ModelMesh* mesh = model.GetNativeModelMesh().get();
        if (mesh == nullptr || mesh->indices.empty() || mesh->indices.size() % 3 != 0) __builtin_trap();
        for (uint32_t index : mesh->indices)
            if (index >= mesh->vertices.size()) __builtin_trap();
    }
    return 0;
}
