/*
 * Checks GltfLoader with files made on the spot in a temporary directory. The first test writes a
 * small binary model through tinygltf and follows it through the loaded node tree, so it is built
 * only where that header is found. The second needs no writer and covers a missing file and an
 * unreadable one.
 */
#include "GltfLoader.h"
#include "MeshNode.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#if __has_include(<tiny_gltf.h>)
#include <tiny_gltf.h>

namespace {

// A one-triangle model with a parent node moved by (0, 0, -2) and a red material.
bool write_triangle_glb(const std::string& path)
{
    tinygltf::Model model;
    tinygltf::Buffer buffer;
    const float pos[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const uint16_t idx[3] = {0, 1, 2};
    // The positions take 36 bytes and the indices 6; the 8 added bytes leave 2 of padding, so that
    // the length of 44 is a multiple of four. The index view below covers just its 6 bytes.
    buffer.data.resize(sizeof(pos) + 8);
    memcpy(buffer.data.data(), pos, sizeof(pos));
    memcpy(buffer.data.data() + sizeof(pos), idx, sizeof(idx));
    model.buffers.push_back(buffer);
    tinygltf::BufferView pv;
    pv.buffer = 0;
    pv.byteOffset = 0;
    pv.byteLength = sizeof(pos);
    tinygltf::BufferView iv;
    iv.buffer = 0;
    iv.byteOffset = sizeof(pos);
    iv.byteLength = sizeof(idx);
    model.bufferViews = {pv, iv};
    tinygltf::Accessor pa;
    pa.bufferView = 0;
    pa.componentType = TINYGLTF_COMPONENT_TYPE_FLOAT;
    pa.count = 3;
    pa.type = TINYGLTF_TYPE_VEC3;
    // glTF requires the bounds of a POSITION accessor, and they must match the nine floats above.
    pa.minValues = {0, 0, 0};
    pa.maxValues = {1, 1, 0};
    tinygltf::Accessor ia;
    ia.bufferView = 1;
    ia.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT;
    ia.count = 3;
    ia.type = TINYGLTF_TYPE_SCALAR;
    model.accessors = {pa, ia};
    tinygltf::Primitive prim;
    prim.attributes["POSITION"] = 0;
    prim.indices = 1;
    prim.material = 0;
    prim.mode = TINYGLTF_MODE_TRIANGLES;
    tinygltf::Mesh mesh;
    mesh.primitives.push_back(prim);
    model.meshes.push_back(mesh);
    tinygltf::Material mat;
    mat.pbrMetallicRoughness.baseColorFactor = {1, 0, 0, 1};
    model.materials.push_back(mat);
    tinygltf::Node child;
    child.mesh = 0;
    tinygltf::Node parent;
    parent.translation = {0, 0, -2};
    parent.children = {1};
    // Nodes refer to each other by their place in this list: the parent must be 0, as the scene
    // names it, and the child 1, as the parent names it.
    model.nodes = {parent, child};
    tinygltf::Scene scene;
    scene.nodes = {0};
    model.scenes.push_back(scene);
    model.defaultScene = 0;
    model.asset.version = "2.0";
    tinygltf::TinyGLTF writer;
    // The flags embed images and buffers, turn pretty printing off and choose the binary
    // container, so one file holds everything.
    return writer.WriteGltfSceneToFile(&model, path, true, true, false, true);
}

} // namespace

TEST(GltfLoader, BinaryModelBecomesNodesWithMeshesAndMaterials)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tri.glb"));
    ASSERT_TRUE(write_triangle_glb(path.toStdString()));
    auto root = GltfLoader::load(path);
    ASSERT_TRUE(root);
    ASSERT_EQ(root->children().size(), 1u);
    RenderNode* parent = root->children()[0];
    EXPECT_EQ(parent->position(), QVector3D(0, 0, -2));
    ASSERT_EQ(parent->children().size(), 1u);
    RenderNode* child = parent->children()[0];
    ASSERT_EQ(child->children().size(), 1u);
    // The mesh hangs one level below the node that refers to it: root, parent, child, mesh node.
    // The cast gives null for another node type, and the assertion then stops the test before the
    // pointer is used.
    auto* mesh = qobject_cast<MeshNode*>(child->children()[0]);
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->mesh()->vertex_count(), 3);
    EXPECT_EQ(mesh->mesh()->index_count(), 3);
    EXPECT_EQ(mesh->material()->parameter(QStringLiteral("albedo_color")).value<QColor>(), QColor(255, 0, 0));
}
#endif

TEST(GltfLoader, MissingOrBrokenFileGivesNothing)
{
    QTemporaryDir dir;
    EXPECT_FALSE(GltfLoader::load(dir.filePath(QStringLiteral("none.glb"))));
    QFile f(dir.filePath(QStringLiteral("bad.glb")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("glTF\x02\x00\x00\x00garbage");
    // Closing flushes the buffered bytes, so that the loader meets the broken content and not an
    // empty file.
    f.close();
    EXPECT_FALSE(GltfLoader::load(f.fileName()));
}
