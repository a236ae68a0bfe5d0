// Many copies of a model in one draw call per part: a copy looks exactly
// like the model placed by hand, moving parts take their own pose, and a
// removed copy's slot is reused.
#include "ForcesTestSupport.h"

#include "DirectionalLight.h"
#include "ModelBatch.h"
#include "MultiMeshNode.h"
#include "OffscreenRenderer.h"
#include "Scene.h"
#include "UnitModels.h"

using namespace forcestest;

namespace {

// QMatrix4x4 post-multiplies, so a point is scaled first, then turned about y, then moved. The
// shift itself is not scaled: placed_at(1.2f, -60, 0.6f) puts the model's origin at x = 1.2, not
// at 0.72.
QMatrix4x4 placed_at(float x, float yaw_deg, float scale)
{
    QMatrix4x4 m;
    m.translate(x, 0, 0);
    m.rotate(yaw_deg, 0, 1, 0);
    m.scale(scale);
    return m;
}

} // namespace

TEST(ModelBatch, ACopyLooksLikeTheModelPlacedByHand)
{
    ForcesWorld world;
    OffscreenRenderer renderer;
    if (!renderer.is_valid())
        GTEST_SKIP() << "no OpenGL 3.3 context";
    const QSize size(320, 240);
    // Both calls build the same light, camera and placements from scratch, so a difference between
    // the pictures comes from how the models were added.
    auto picture = [&](bool batched) {
        Scene scene;
        scene.set_ambient(QColor(90, 90, 100), 1.0f);
        scene.root()->add_child(std::make_unique<DirectionalLight>())->set_direction(QVector3D(-0.4f, -1.0f, -0.6f).normalized());
        auto* camera = scene.root()->add_child(std::make_unique<Camera>());
        camera->set_near(0.05f);
        camera->set_far(20.0f);
        camera->look_at(QVector3D(0.6f, 1.6f, 2.4f), QVector3D(0.6f, 0.1f, 0.0f));
        const QMatrix4x4 where[] = {placed_at(0.0f, 30.0f, 0.8f), placed_at(1.2f, -60.0f, 0.6f)};
        for (const char* key : {"oil_field", "radar_station"}) {
            auto model = UnitModels::build_building(QString::fromLatin1(key));
            const QMatrix4x4 at = where[key[0] == 'o' ? 0 : 1];
            if (batched) {
                // The source model dies at the end of this loop pass, before the render, so the
                // batch has to draw without it.
                auto* batch = scene.root()->add_child(std::make_unique<ModelBatch>(*model, QStringList{QStringLiteral("Spin"), QStringLiteral("Pump")}));
                batch->add(placed_at(5.0f, 0, 1)); // a copy out of view, removed again: its slot is reused
                batch->remove(0);
                // The freed slot 0 must come back instead of a new slot 1, and the size counts the
                // copies present, not the slots used so far.
                EXPECT_EQ(batch->add(at), 0);
                EXPECT_EQ(batch->size(), 1);
            } else {
                model->set_transform(at);
                scene.root()->add_child(std::move(model));
            }
        }
        const QImage image = renderer.render(scene, *camera, size, 0);
        // The scene is local to this call, so the renderer lets go of it before it is destroyed.
        renderer.release_scene(scene);
        return image;
    };
    const QImage by_hand = picture(false);
    const QImage batched = picture(true);
    int differing = 0, drawn = 0;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            // The top left pixel serves as the background colour. Without this count two blank
            // pictures would pass as equal.
            drawn += by_hand.pixel(x, y) != by_hand.pixel(0, 0);
            const QColor a = by_hand.pixelColor(x, y), b = batched.pixelColor(x, y);
            // The three channel differences are summed before the comparison: 4 + 4 + 4 = 12 still
            // counts as equal, 5 + 4 + 4 = 13 does not.
            differing += std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) > 12;
        }
    EXPECT_GT(drawn, 2000) << "both models are in the picture";
    EXPECT_LT(differing, 40) << "the batched copies stand exactly where the models stand";
}

TEST(ModelBatch, AMovingPartTakesEachCopysOwnPose)
{
    ForcesWorld world;
    auto model = UnitModels::build_building(QStringLiteral("radar_station"));
    ModelBatch batch(*model, {QStringLiteral("Spin"), QStringLiteral("Pump")});
    // Part indices follow the order of the names given to the constructor: 0 is "Spin", 1 is
    // "Pump".
    EXPECT_TRUE(batch.has_moving_part(0));
    EXPECT_FALSE(batch.has_moving_part(1)) << "a radar has no pump";
    const int a = batch.add(placed_at(0, 0, 1));
    const int b = batch.add(placed_at(2, 0, 1));
    // Snapshot the instance transforms of every layer, turn copy b's arm, compare.
    auto transforms = [&](int slot) {
        std::vector<QMatrix4x4> out;
        // The cast is unchecked and relies on the batch having no children but MultiMeshNodes.
        for (const RenderNode* child : batch.children())
            out.push_back(static_cast<const MultiMeshNode*>(child)->instance_transform(slot));
        return out;
    };
    const auto a_before = transforms(a), b_before = transforms(b);
    // Starting from the rest pose keeps the arm in its place: the turn is applied in the part's
    // own frame, before the rest pose positions it.
    QMatrix4x4 turned = batch.rest_pose(0);
    turned.rotate(90.0f, 0, 1, 0);
    batch.set_pose(b, 0, turned);
    EXPECT_EQ(transforms(a), a_before) << "the other copy keeps its pose";
    const auto b_after = transforms(b);
    int moved = 0;
    for (size_t i = 0; i < b_after.size(); ++i)
        moved += b_after[i] != b_before[i];
    EXPECT_GT(moved, 0);
    EXPECT_LT(moved, int(b_after.size())) << "only the arm turns, not the station";
}
