#include "engine/obj_model.h"

#include <filesystem>
#include <sstream>

#include <tiny_obj_loader.h>

#include "engine/asset_file.h"

namespace {
// Models and their material libraries are small text files; anything far larger is not one.
constexpr size_t kMaxObjBytes = size_t{1} << 26;
constexpr size_t kMaxMtlBytes = size_t{1} << 22;

// tinyobjloader's skin-weight extension ("vw" lines) turns an unchecked float into an int, which
// is undefined for a huge number. Our models have no skins, so each such line becomes a comment
// before the loader sees it. Lines break where the loader breaks them: at '\n' and at '\r'.
std::string WithoutSkinWeights(std::string text) {
    size_t lineStart = 0;
    while (lineStart < text.size()) {
        const size_t token = text.find_first_not_of(" \t", lineStart);
        if (token == std::string::npos) break;
        if (token + 2 < text.size() && text[token] == 'v' && text[token + 1] == 'w' &&
            (text[token + 2] == ' ' || text[token + 2] == '\t'))
            text[token] = '#';
        const size_t lineEnd = text.find_first_of("\r\n", token);
        if (lineEnd == std::string::npos) break;
        lineStart = lineEnd + 1;
    }
    return text;
}

// tinyobjloader would open a material library itself, and block for ever on a FIFO; this reader
// hands it only what the engine has read.
class MaterialsFrom : public tinyobj::MaterialReader {
public:
    explicit MaterialsFrom(const ObjModel::MaterialSource& source) : source_(source) {}
    bool operator()(const std::string& name, std::vector<tinyobj::material_t>* materials,
                    std::map<std::string, int>* names, std::string* warn, std::string* err) override {
        std::string text;
        if (!source_ || !source_(name, text)) {
            if (warn != nullptr) *warn += "material library " + name + " not read\n";
            return false;
        }
        std::istringstream in(text);
        tinyobj::LoadMtl(names, materials, &in, warn, err);
        return true;
    }

private:
    const ObjModel::MaterialSource& source_;
};
}  // namespace

bool ObjModel::LoadFromFile(const std::string& path) {
    mesh_.reset();
    std::string text;
    if (!readAssetText(path, text, kMaxObjBytes)) return false;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    return LoadFromText(text, [&folder](const std::string& name, std::string& out) {
        return !name.empty() && readAssetText((folder / name).string(), out, kMaxMtlBytes);
    });
}

bool ObjModel::LoadFromText(const std::string& objText, const MaterialSource& readMaterials) {
    mesh_.reset();
    shapes_.clear();
    tinyobj::attrib_t attrib;
    std::vector<tinyobj::shape_t> shapes;
    std::vector<tinyobj::material_t> materials;
    std::string warn, err;
    std::istringstream in(WithoutSkinWeights(objText));
    MaterialsFrom materialReader(readMaterials);
    if (!tinyobj::LoadObj(&attrib, &shapes, &materials, &warn, &err, &in, &materialReader, /*triangulate=*/true,
                          /*default_vcols_fallback=*/false))
        return false;
    auto mesh = std::make_shared<ModelMesh>();
    std::vector<NamedMesh> parts;
    for (const tinyobj::shape_t& shape : shapes) {
        auto part = std::make_shared<ModelMesh>();
        for (const tinyobj::index_t& idx : shape.mesh.indices) {
            // A file that indexes past its own data is malformed, not a model.
            if (idx.vertex_index < 0 || static_cast<size_t>(idx.vertex_index) * 3 + 2 >= attrib.vertices.size())
                return false;
            ModelVertex v;
            v.position = vec3(attrib.vertices[idx.vertex_index * 3], attrib.vertices[idx.vertex_index * 3 + 1],
                              attrib.vertices[idx.vertex_index * 3 + 2]);
            if (idx.texcoord_index >= 0 && static_cast<size_t>(idx.texcoord_index) * 2 + 1 < attrib.texcoords.size())
                v.texture = vec2(attrib.texcoords[idx.texcoord_index * 2],
                                 attrib.texcoords[idx.texcoord_index * 2 + 1]);
            if (idx.normal_index >= 0 && static_cast<size_t>(idx.normal_index) * 3 + 2 < attrib.normals.size())
                v.normal = vec3(attrib.normals[idx.normal_index * 3], attrib.normals[idx.normal_index * 3 + 1],
                                attrib.normals[idx.normal_index * 3 + 2]);
            mesh->indices.push_back(static_cast<uint32_t>(mesh->vertices.size()));
            mesh->vertices.push_back(v);
            part->indices.push_back(static_cast<uint32_t>(part->vertices.size()));
            part->vertices.push_back(v);
        }
        if (!part->indices.empty()) parts.push_back(NamedMesh{shape.name, std::move(part)});
    }
    if (mesh->indices.empty() || mesh->indices.size() % 3 != 0) return false;
    mesh_ = std::move(mesh);
    shapes_ = std::move(parts);
    return true;
}
