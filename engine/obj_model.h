#pragma once
// ObjModel reads a Wavefront OBJ file into a ModelMesh; Model holds a mesh for drawing.
// Contract: LoadFromFile returns false (and keeps no mesh) for a missing or malformed file or
// one without triangles. The mesh handed out is shared, so it outlives the ObjModel.
#include <memory>
#include <string>

#include "engine/model.h"

class ObjModel {
public:
    bool LoadFromFile(const std::string& path);
    std::shared_ptr<const ModelMesh> GetNativeModelMesh() const { return mesh_; }

private:
    std::shared_ptr<const ModelMesh> mesh_;
};

class Model {
public:
    void SetMesh(std::shared_ptr<const ModelMesh> mesh) { mesh_ = std::move(mesh); }
    const ModelMesh* GetMesh() const { return mesh_.get(); }

private:
    std::shared_ptr<const ModelMesh> mesh_;
};
