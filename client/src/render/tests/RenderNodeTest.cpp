/*
 * Checks the scene tree and the geometry that hangs in it. The node tests cover inherited
 * transforms and visibility, and who owns a child. The mesh tests go from the generated primitives
 * to the index ranges Mesh selects by distance, horizon, view planes and band. The last test
 * covers the builder that sorts triangles into the clusters such a selection works on. Expected
 * values follow from small inputs that can be traced by hand.
 */
#include "MeshNode.h"
#include "PrimitiveMeshes.h"
#include "RenderNode.h"
#include "SphereClusters.h"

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
    // Setting a global transform has to solve for the local one: with the parent at (5, 0, 0), a
    // global (0, 0, 9) leaves (-5, 0, 9) as the local position.
    b->set_global_transform([] {
        QMatrix4x4 m;
        m.translate(0, 0, 9);
        return m;
    }());
    EXPECT_EQ(b->position(), QVector3D(-5, 0, 9));
    // Hiding an ancestor hides the node in the tree but leaves its own flag alone, so showing the
    // ancestor again restores it.
    a->set_visible(false);
    EXPECT_FALSE(b->is_visible_in_tree());
    EXPECT_TRUE(b->is_visible());
}

TEST(RenderNode, ChildrenDieWithTheirParentAndCanBeTakenOut)
{
    // QPointer turns null when its object is destroyed, which lets the test look at the nodes
    // after the root has gone.
    QPointer<RenderNode> child;
    QPointer<RenderNode> grandchild;
    {
        RenderNode root;
        child = root.add_child(std::make_unique<RenderNode>());
        grandchild = child->add_child(std::make_unique<RenderNode>());
        auto* other = root.add_child(std::make_unique<RenderNode>());
        // Taking a child out passes its ownership to the caller; `other` stays valid below only
        // because `taken` holds it.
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
    // 8 segments need 9 columns, as the seam is stored twice with u = 0 and u = 1, and 4 bands
    // need 5 rows. Vertex (ring, seg) is therefore at ring * 9 + seg.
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
            // The cross product gives the side from which the triangle winds counter-clockwise. It
            // must agree with the stored normals, or face culling and lighting would contradict
            // each other.
            const QVector3D face = QVector3D::crossProduct(p1 - p0, p2 - p0);
            const QVector3D n = a.normals[a.indices[i]] + a.normals[a.indices[i + 1]] + a.normals[a.indices[i + 2]];
            // The small negative bound lets a triangle without area pass, since its product is
            // zero.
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
    // One bad entry costs the whole array: a single normal for three positions and an index of 3
    // among vertices 0 to 2 leave both arrays empty, while the positions still give the bounds.
    Mesh mesh(a);
    EXPECT_TRUE(mesh.arrays().normals.empty());
    EXPECT_TRUE(mesh.arrays().indices.empty());
    EXPECT_EQ(mesh.aabb_max(), QVector3D(1, 1, 0));
    // A custom box outlasts new geometry; otherwise set_arrays() would bring back (1, 1, 0).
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
    // The first argument is the index count at full detail, and each level holds its starting
    // distance, first index and count. A level applies from its distance on, so exactly 2.0
    // already picks (0, 3). The levels are passed far to near, so the choice must not rely on
    // ascending order.
    mesh.set_lods(6, {{5.0f, 6, 3}, {2.0f, 0, 3}, {1.0f, 7, 9}}); // the last reaches past the end: dropped
    EXPECT_EQ(mesh.index_range(0.5f), std::make_pair(0, 6));
    EXPECT_EQ(mesh.index_range(2.0f), std::make_pair(0, 3));
    EXPECT_EQ(mesh.index_range(9.0f), std::make_pair(6, 3));
    mesh.set_arrays(a); // new geometry drops the levels
    EXPECT_EQ(mesh.index_range(9.0f), std::make_pair(0, 9));
}

TEST(Mesh, ClustersBehindTheHorizonOrOutsideTheViewAreSkipped)
{
    // Three small triangles on the unit sphere: facing +Z, facing −Z, and between +Z and +X.
    const auto tri = [](QVector3D d) {
        d.normalize();
        // The sides are about 0.01 long, so each triangle fits the radius of 0.02 that its cluster
        // gets below. A direction along Y would make this cross product zero.
        const QVector3D side = QVector3D::crossProduct(d, QVector3D(0, 1, 0)).normalized() * 0.01f;
        return std::array<QVector3D, 3>{d, (d + side).normalized(), (d + QVector3D(0, 0.01f, 0)).normalized()};
    };
    Mesh::Arrays a;
    for (const QVector3D& d : {QVector3D(0, 0, 1), QVector3D(0, 0, -1), QVector3D(0.6f, 0, 0.8f)})
        for (const QVector3D& p : tri(d))
            a.positions.push_back(p);
    a.indices = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    Mesh mesh(a);
    std::vector<Mesh::Cluster> clusters;
    for (int c = 0; c < 3; ++c)
        clusters.push_back({c * 3, 3, a.positions[static_cast<size_t>(c * 3)], 0.02f,
                            a.positions[static_cast<size_t>(c * 3)], 0.02f});
    mesh.set_clusters(clusters, 1.0f);
    ASSERT_TRUE(mesh.has_clusters());

    Mesh::View view;
    view.camera = {0, 0, 3};
    // A plane (n, w) keeps the points where n · p + w is not negative; this one keeps z >= -100
    // and so cuts nothing.
    view.planes.fill(QVector4D(0, 0, 1, 100)); // everything inside
    using Ranges = std::vector<std::pair<int, int>>;
    EXPECT_EQ(mesh.visible_ranges(0, nullptr), (Ranges{{0, 9}}));
    // From distance 3 a point of the unit sphere is above the horizon when its z exceeds 1/3: 1
    // and 0.8 pass, -1 does not.
    EXPECT_EQ(mesh.visible_ranges(0, &view), (Ranges{{0, 3}, {6, 3}})); // the far side is hidden
    // The third cluster's centre has x = 0.6, which is 0.3 outside the plane and far more than its
    // radius of 0.02.
    view.planes[0] = QVector4D(-1, 0, 0, 0.3f);                          // x <= 0.3 only
    EXPECT_EQ(mesh.visible_ranges(0, &view), (Ranges{{0, 3}}));
    view.camera = {0, 0, -3};
    view.planes.fill(QVector4D(0, 0, 1, 100));
    EXPECT_EQ(mesh.visible_ranges(0, &view), (Ranges{{3, 3}}));
    view.camera = {0, 0, 0.5f}; // inside the sphere: no horizon to rely on
    EXPECT_EQ(mesh.visible_ranges(0, &view), (Ranges{{0, 9}}));          // neighbours joined
}

TEST(Mesh, BandsThatMeetSplitTheClustersWithNoneTwiceAndNoneLeftOut)
{
    // Clusters of a cone of 0.1 rad at every 0.05 rad of a half circle round the Y axis.
    Mesh::Arrays a;
    std::vector<Mesh::Cluster> clusters;
    for (int i = 0; i <= 62; ++i) {
        const float angle = 0.05f * static_cast<float>(i);
        const QVector3D d(std::sin(angle), 0.0f, std::cos(angle));
        const int first = static_cast<int>(a.positions.size());
        // All three corners are the same point, as this test looks only at which ranges are
        // chosen, not at the triangles' shape.
        a.positions.insert(a.positions.end(), {d, d, d});
        a.indices.insert(a.indices.end(), {unsigned(first), unsigned(first + 1), unsigned(first + 2)});
        clusters.push_back({first, 3, d, 0.01f, d, 0.1f});
    }
    Mesh mesh(a);
    mesh.set_clusters(clusters);
    Mesh::View view;
    view.camera = {0, 0, 0.5f};
    view.planes.fill(QVector4D(0, 0, 1, 100));
    const auto drawn = [&](std::optional<Mesh::Band> band) {
        // The view is shared by all calls, so the band is replaced each time; an empty one
        // switches the band test off.
        view.band = band;
        std::vector<int> clusters_drawn;
        // Neighbouring clusters may come back as one range, so it is cut into steps of three
        // indices again: (0, 87) stands for clusters 0 to 28.
        for (const auto& [first, count] : mesh.visible_ranges(0, &view))
            for (int i = first; i < first + count; i += 3)
                clusters_drawn.push_back(i / 3);
        return clusters_drawn;
    };
    // The axis along +Z: cluster i spans dot products cos(0.05 i ± 0.1).
    const QVector3D axis(0, 0, 1);
    // The last field chooses between clusters wholly inside the band (true) and those that merely
    // touch it (false). Limits of ±2 lie beyond any dot product of unit vectors and leave that end
    // open.
    const std::vector<int> day = drawn(Mesh::Band{axis, 0.06f, 2.0f, true});
    const std::vector<int> night = drawn(Mesh::Band{axis, -2.0f, -0.11f, true});
    const std::vector<int> between = drawn(Mesh::Band{axis, -0.11f, 0.06f, false});
    // Wholly above 0.06: 0.05 i + 0.1 <= acos(0.06) = 1.511, so i <= 28.
    ASSERT_FALSE(day.empty());
    EXPECT_EQ(day.front(), 0);
    EXPECT_EQ(day.back(), 28);
    // Wholly below −0.11: 0.05 i − 0.1 >= acos(−0.11) = 1.681, so i >= 36.
    ASSERT_FALSE(night.empty());
    EXPECT_EQ(night.front(), 36);
    EXPECT_EQ(night.back(), 62);
    // Cluster 29 reaches 1.55 rad, where the cosine is 0.02 and below 0.06, and cluster 35 begins
    // at 1.65 rad, where it is -0.08 and above -0.11. Both therefore belong to the middle: 29 + 7
    // + 27 makes 63, each cluster once.
    EXPECT_EQ(between, (std::vector<int>{29, 30, 31, 32, 33, 34, 35}));
    EXPECT_EQ(drawn(std::nullopt).size(), 63u);
}

TEST(SphereClusters, TrianglesAreGroupedByCellAndBoundedByTheirPoints)
{
    std::vector<QVector3D> positions;
    // 99 is no valid vertex, as only 18 positions follow; the builder must neither read nor move
    // these three entries.
    std::vector<unsigned> indices = {99, 99, 99}; // a range that starts later
    // Alternating triangles near +X and near −Y.
    for (int i = 0; i < 6; ++i) {
        const QVector3D d = i % 2 ? QVector3D(0, -1, 0.01f * i) : QVector3D(1, 0.01f * i, 0);
        const unsigned base = static_cast<unsigned>(positions.size());
        positions.push_back(d.normalized());
        positions.push_back((d + QVector3D(0, 0, 0.01f)).normalized());
        positions.push_back((d + QVector3D(0.01f, 0.01f, 0)).normalized());
        indices.insert(indices.end(), {base, base + 1, base + 2});
    }
    // Copied first, because build() reorders the indices in place.
    const std::vector<unsigned> before = indices;
    // The range starts at index 3 and holds 18 indices, six triangles. Three fall near each axis,
    // hence two clusters of 9 indices.
    const auto clusters = SphereClusters::build(positions, indices, 3, 18, 4, 0.001f);
    ASSERT_EQ(clusters.size(), 2u);
    EXPECT_EQ(indices[0], 99u); // outside the range: untouched
    int total = 0;
    for (const Mesh::Cluster& c : clusters) {
        total += c.count;
        EXPECT_EQ(c.count, 9);
        const QVector3D axis = c.direction;
        for (int i = c.first; i < c.first + c.count; ++i) {
            const QVector3D p = positions[indices[static_cast<size_t>(i)]];
            // Every point of the cluster lies in its sphere and its cone, and on the same side.
            EXPECT_LE((p - c.centre).length(), c.radius + 1e-5f);
            EXPECT_GE(QVector3D::dotProduct(p.normalized(), axis), std::cos(c.cone_angle) - 1e-5f);
            // Points near +X and near -Y are almost perpendicular, so a cluster that mixed the two
            // groups would fail here.
            EXPECT_GT(QVector3D::dotProduct(p, axis), 0.9f);
        }
    }
    EXPECT_EQ(total, 18);
    // The same triangles, each still whole, in their original order within a cell.
    EXPECT_EQ(std::vector<unsigned>(indices.begin() + 3, indices.begin() + 6),
              std::vector<unsigned>(before.begin() + 3, before.begin() + 6));
    // Within the +X cell the triangle after number 0 is number 2, which stood at indices 9 to 11
    // before; number 1 went to the other cell.
    EXPECT_EQ(std::vector<unsigned>(indices.begin() + 6, indices.begin() + 9),
              std::vector<unsigned>(before.begin() + 9, before.begin() + 12));
}
