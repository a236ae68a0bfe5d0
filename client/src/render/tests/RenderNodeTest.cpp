#include "MeshNode.h"
#include "PrimitiveMeshes.h"
#include "RenderNode.h"

#include <QPointer>
#include <gtest/gtest.h>

TEST(RenderNode, GlobalTransformFollowsEveryAncestor)
{
    RenderNode root;
    auto* a = root.add_child(std::make_unique<RenderNode>());
    auto* b = a->add_child(std::make_unique<RenderNode>());
    a->set_position({1, 0, 0});
    b->set_position({0, 2, 0});
    EXPECT_EQ(b->global_position(), QVector3D(1, 2, 0));
    a->set_position({5, 0, 0}); // a change above invalidates the cached value below
    EXPECT_EQ(b->global_position(), QVector3D(5, 2, 0));
    b->set_global_transform([] {
        QMatrix4x4 m;
        m.translate(0, 0, 9);
        return m;
    }());
    EXPECT_EQ(b->position(), QVector3D(-5, 0, 9));
    a->set_visible(false);
    EXPECT_FALSE(b->is_visible_in_tree());
    EXPECT_TRUE(b->is_visible());
}

TEST(RenderNode, ChildrenDieWithTheirParentAndCanBeTakenOut)
{
    QPointer<RenderNode> child;
    QPointer<RenderNode> grandchild;
    {
        RenderNode root;
        child = root.add_child(std::make_unique<RenderNode>());
        grandchild = child->add_child(std::make_unique<RenderNode>());
        auto* other = root.add_child(std::make_unique<RenderNode>());
        std::unique_ptr<RenderNode> taken = root.take_child(other);
        ASSERT_EQ(taken.get(), other);
        EXPECT_EQ(root.children().size(), 1u);
        EXPECT_EQ(other->parent_node(), nullptr);
    }
    EXPECT_TRUE(child.isNull());
    EXPECT_TRUE(grandchild.isNull());
}

TEST(PrimitiveMeshes, SphereFollowsTheGlobeFrame)
{
    auto sphere = PrimitiveMeshes::sphere(2.0f, 8, 4);
    const auto& a = sphere->arrays();
    ASSERT_EQ(a.positions.size(), 9u * 5u);
    // Row 2 is the equator; u = 0.5 is longitude 0 on -Z, u = 0.75 is 90 E on -X.
    const auto at = [&](int ring, int seg) { return a.positions[static_cast<size_t>(ring * 9 + seg)]; };
    EXPECT_NEAR(at(2, 4).z(), -2.0f, 1e-5);
    EXPECT_NEAR(at(2, 6).x(), -2.0f, 1e-5);
    EXPECT_NEAR(at(0, 0).y(), 2.0f, 1e-5);
    EXPECT_EQ(a.uvs[static_cast<size_t>(2 * 9 + 6)], QVector2D(0.75f, 0.5f));
}

TEST(PrimitiveMeshes, EveryTriangleFacesOutward)
{
    const std::vector<std::shared_ptr<Mesh>> meshes = {
        PrimitiveMeshes::sphere(1, 16, 8),          PrimitiveMeshes::box({1, 2, 3}),
        PrimitiveMeshes::cylinder(0.5f, 1, 2, 12),  PrimitiveMeshes::cylinder(0, 1, 2, 12),
        PrimitiveMeshes::prism({1, 1, 1}),          PrimitiveMeshes::torus(0.5f, 1, 16, 8),
    };
    for (size_t m = 0; m < meshes.size(); ++m) {
        const auto& a = meshes[m]->arrays();
        ASSERT_FALSE(a.indices.empty()) << m;
        ASSERT_EQ(a.normals.size(), a.positions.size()) << m;
        for (size_t i = 0; i + 2 < a.indices.size(); i += 3) {
            const QVector3D p0 = a.positions[a.indices[i]], p1 = a.positions[a.indices[i + 1]],
                            p2 = a.positions[a.indices[i + 2]];
            const QVector3D face = QVector3D::crossProduct(p1 - p0, p2 - p0);
            const QVector3D n = a.normals[a.indices[i]] + a.normals[a.indices[i + 1]] + a.normals[a.indices[i + 2]];
            EXPECT_GT(QVector3D::dotProduct(face, n), -1e-6f) << "mesh " << m << " triangle " << i / 3;
        }
    }
}

TEST(Mesh, BadArraysAreDroppedInsteadOfDrawn)
{
    Mesh::Arrays a;
    a.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    a.normals = {{0, 0, 1}}; // wrong length
    a.indices = {0, 1, 3};   // out of range
    Mesh mesh(a);
    EXPECT_TRUE(mesh.arrays().normals.empty());
    EXPECT_TRUE(mesh.arrays().indices.empty());
    EXPECT_EQ(mesh.aabb_max(), QVector3D(1, 1, 0));
    mesh.set_custom_aabb({-1.1f, -1.1f, -1.1f}, {1.1f, 1.1f, 1.1f});
    mesh.set_arrays(a);
    EXPECT_EQ(mesh.aabb_max(), QVector3D(1.1f, 1.1f, 1.1f));
}

TEST(Mesh, LevelOfDetailPicksTheIndexRangeByDistance)
{
    Mesh::Arrays a;
    a.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    a.indices = {0, 1, 2, 2, 1, 3, 0, 1, 3};
    Mesh mesh(a);
    mesh.set_lods(6, {{5.0f, 6, 3}, {2.0f, 0, 3}, {1.0f, 7, 9}}); // the last reaches past the end: dropped
    EXPECT_EQ(mesh.index_range(0.5f), std::make_pair(0, 6));
    EXPECT_EQ(mesh.index_range(2.0f), std::make_pair(0, 3));
    EXPECT_EQ(mesh.index_range(9.0f), std::make_pair(6, 3));
    mesh.set_arrays(a); // new geometry drops the levels
    EXPECT_EQ(mesh.index_range(9.0f), std::make_pair(0, 9));
}
