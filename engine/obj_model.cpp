#include "engine/obj_model.h"

#include <fstream>

#include <tiny_obj_loader.h>

bool ObjModel::LoadFromFile(const std::string& path) {
    mesh_.reset();
    std::ifstream probe(path);
    if (!probe) return false;
    tinyobj::ObjReaderConfig config;
    config.triangulate = true;
    config.vertex_color = false;
    config.mtl_search_path = "";
    tinyobj::ObjReader reader;
    if (!reader.ParseFromFile(path, config)) return false;
    const tinyobj::attrib_t& attrib = reader.GetAttrib();
    auto mesh = std::make_shared<ModelMesh>();
    for (const tinyobj::shape_t& shape : reader.GetShapes()) {
        for (const tinyobj::index_t& idx : shape.mesh.indices) {
            // A file that indexes past its own data is malformed, not a model.
            if (idx.vertex_index < 0 || static_cast<size_t>(idx.vertex_index) * 3 + 2 >= attrib.vertices.size())
                return false;
            ModelVertex v;
            v.position = vec3(attrib.vertices[idx.vertex_index * 3], attrib.vertices[idx.vertex_index * 3 + 1],
                              attrib.vertices[idx.vertex_index * 3 + 2]);
            if (idx.texcoord_index >= 0 && static_cast<size_t>(idx.texcoord_index) * 2 + 1 < attrib.texcoords.size())
                v.texture = vec2(attrib.texcoords[idx.texcoord_index * 2], attrib.texcoords[idx.texcoord_index * 2 + 1]);
            if (idx.normal_index >= 0 && static_cast<size_t>(idx.normal_index) * 3 + 2 < attrib.normals.size())
                v.normal = vec3(attrib.normals[idx.normal_index * 3], attrib.normals[idx.normal_index * 3 + 1],
                                attrib.normals[idx.normal_index * 3 + 2]);
            mesh->indices.push_back(static_cast<uint32_t>(mesh->vertices.size()));
            mesh->vertices.push_back(v);
        }
    }
    if (mesh->indices.empty() || mesh->indices.size() % 3 != 0) return false;
    mesh_ = std::move(mesh);
    return true;
}
