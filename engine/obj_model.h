#pragma once
// ObjModel reads a Wavefront OBJ file into a ModelMesh; Model holds a mesh for drawing.
// Contract: LoadFromFile returns false (and keeps no mesh) for a missing or malformed file or
// one without triangles. The model and each material library it names (relative to the model's
// folder) are read as engine/asset_file.h says: a library that is a FIFO or device is skipped
// like a missing one. The mesh handed out is shared, so it outlives the ObjModel. Beside the
// whole mesh, each object of the file ("o" or "g" lines) is kept as a mesh of its own by its name,
// in file order, for models whose parts move apart (GetShapeMeshes).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/model.h"

class ObjModel {
public:
    bool LoadFromFile(const std::string& path);
    // The same from text in memory; `readMaterials` gives the text of a material library the
    // model names, or false when there is none to read.
    using MaterialSource = std::function<bool(const std::string& name, std::string& text)>;
    bool LoadFromText(const std::string& objText, const MaterialSource& readMaterials);
    std::shared_ptr<const ModelMesh> GetNativeModelMesh() const { return mesh_; }
    struct NamedMesh {
        std::string name;
        std::shared_ptr<const ModelMesh> mesh;
    };
    const std::vector<NamedMesh>& GetShapeMeshes() const { return shapes_; }

private:
    std::shared_ptr<const ModelMesh> mesh_;
    std::vector<NamedMesh> shapes_;
};

class Model {
public:
    void SetMesh(std::shared_ptr<const ModelMesh> mesh) { mesh_ = std::move(mesh); }
    const ModelMesh* GetMesh() const { return mesh_.get(); }

private:
    std::shared_ptr<const ModelMesh> mesh_;
};
