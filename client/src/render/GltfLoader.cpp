/*
 * Parses a binary glTF file with tinygltf and rebuilds it as a tree of render nodes. load() picks
 * the root nodes and Builder walks down from each, adding a node, then its mesh primitives, then
 * its children. Vertex data goes through two accessor readers that return an empty vector when an
 * index or byte range does not fit the model. Materials and textures are cached by glTF index for
 * the length of one load, so primitives that name the same one share it. Built without the
 * tinygltf header, load() only warns and returns nullptr.
 */
#include "GltfLoader.h"

#include "Material.h"
#include "MeshNode.h"

#include <QDebug>
#include <QFileInfo>
#include <QHash>

#if __has_include(<tiny_gltf.h>)
#include <tiny_gltf.h>
// Decided at compile time by whether the header can be found; it selects one of the two
// definitions of load() below.
#define VT_HAVE_TINYGLTF 1
#endif

#ifdef VT_HAVE_TINYGLTF

namespace {

// Reads an accessor's elements as floats (normalised integers are scaled to 0..1).
std::vector<float> read_floats(const tinygltf::Model& model, int accessor_index, int& components)
{
    // An empty result means the accessor could not be read. `components` may be set even then, so
    // callers check both the count and the size.
    std::vector<float> out;
    components = 0;
    if (accessor_index < 0 || accessor_index >= static_cast<int>(model.accessors.size()))
        return out;
    const tinygltf::Accessor& acc = model.accessors[static_cast<size_t>(accessor_index)];
    components = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(acc.type));
    if (acc.bufferView < 0 || acc.bufferView >= static_cast<int>(model.bufferViews.size()) || components <= 0)
        return out;
    const tinygltf::BufferView& view = model.bufferViews[static_cast<size_t>(acc.bufferView)];
    if (view.buffer < 0 || view.buffer >= static_cast<int>(model.buffers.size()))
        return out;
    const tinygltf::Buffer& buffer = model.buffers[static_cast<size_t>(view.buffer)];
    const int comp_size = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(acc.componentType));
    if (comp_size <= 0)
        return out;
    // An element is one whole vector: three 4-byte floats take 12 bytes. Without a byteStride the
    // elements are packed, so the stride is 12 too; positions interleaved with normals would have
    // a stride of 24.
    const size_t elem_size = static_cast<size_t>(comp_size) * static_cast<size_t>(components);
    const size_t stride = view.byteStride > 0 ? view.byteStride : elem_size;
    const size_t start = view.byteOffset + acc.byteOffset;
    // The last element needs only its own bytes, not a full stride: start 12, stride 24, 3
    // elements of 12 bytes end at 12 + 48 + 12 = 72. The zero test comes first because count - 1
    // would wrap around on an unsigned 0.
    if (acc.count == 0 || start + stride * (acc.count - 1) + elem_size > buffer.data.size())
        return out;
    out.resize(acc.count * static_cast<size_t>(components));
    for (size_t i = 0; i < acc.count; ++i) {
        const unsigned char* p = buffer.data.data() + start + i * stride;
        for (int c = 0; c < components; ++c) {
            const unsigned char* q = p + static_cast<size_t>(c) * static_cast<size_t>(comp_size);
            float v = 0;
            switch (acc.componentType) {
            // memcpy because the bytes in the buffer need not be aligned for a float. The integer
            // cases divide by the largest value of their type, so a byte of 51 and a short of
            // 13107 both become 0.2.
            case TINYGLTF_COMPONENT_TYPE_FLOAT: memcpy(&v, q, 4); break;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: v = *q / 255.0f; break;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                uint16_t s;
                memcpy(&s, q, 2);
                v = s / 65535.0f;
                break;
            }
            default: v = 0; break;
            }
            out[i * static_cast<size_t>(components) + static_cast<size_t>(c)] = v;
        }
    }
    return out;
}

// Widens 1-, 2- or 4-byte indices to unsigned without scaling them, unlike read_floats(). The
// index and range checks follow the same pattern, and a failed one gives an empty list.
std::vector<unsigned> read_indices(const tinygltf::Model& model, int accessor_index)
{
    std::vector<unsigned> out;
    if (accessor_index < 0 || accessor_index >= static_cast<int>(model.accessors.size()))
        return out;
    const tinygltf::Accessor& acc = model.accessors[static_cast<size_t>(accessor_index)];
    if (acc.bufferView < 0 || acc.bufferView >= static_cast<int>(model.bufferViews.size()))
        return out;
    const tinygltf::BufferView& view = model.bufferViews[static_cast<size_t>(acc.bufferView)];
    if (view.buffer < 0 || view.buffer >= static_cast<int>(model.buffers.size()))
        return out;
    const tinygltf::Buffer& buffer = model.buffers[static_cast<size_t>(view.buffer)];
    const int size = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(acc.componentType));
    if (size != 1 && size != 2 && size != 4)
        return out;
    const size_t stride = view.byteStride > 0 ? view.byteStride : static_cast<size_t>(size);
    const size_t start = view.byteOffset + acc.byteOffset;
    // The same end-of-last-element test as in read_floats(), with a single index as the element;
    // count 0 must be caught before the subtraction.
    if (acc.count == 0 || start + stride * (acc.count - 1) + static_cast<size_t>(size) > buffer.data.size())
        return out;
    out.resize(acc.count);
    for (size_t i = 0; i < acc.count; ++i) {
        const unsigned char* p = buffer.data.data() + start + i * stride;
        if (size == 1) {
            out[i] = *p;
        } else if (size == 2) {
            uint16_t s;
            memcpy(&s, p, 2);
            out[i] = s;
        } else {
            uint32_t s;
            memcpy(&s, p, 4);
            out[i] = s;
        }
    }
    return out;
}

// The state of one load. It holds the model by reference, so it must not outlive it; the textures
// and materials it makes are shared pointers and live on in the tree.
struct Builder {
    const tinygltf::Model& model;
    QHash<int, std::shared_ptr<Texture>> textures;
    QHash<int, std::shared_ptr<Material>> materials;

    std::shared_ptr<Texture> texture(int index)
    {
        // Tested with contains() rather than by the value, because a texture that could not be
        // made is cached as a null pointer and should not be tried again.
        if (textures.contains(index))
            return textures.value(index);
        std::shared_ptr<Texture> t;
        if (index >= 0 && index < static_cast<int>(model.textures.size())) {
            const int source = model.textures[static_cast<size_t>(index)].source;
            if (source >= 0 && source < static_cast<int>(model.images.size())) {
                const tinygltf::Image& img = model.images[static_cast<size_t>(source)];
                // Only 8-bit images with pixels are taken; those with 3 or 4 components are
                // uploaded as RGBA, and with any other count the texture stays null.
                if (img.bits == 8 && img.width > 0 && img.height > 0 && !img.image.empty()) {
                    QByteArray bytes(reinterpret_cast<const char*>(img.image.data()),
                                     static_cast<qsizetype>(img.image.size()));
                    if (img.component == 4)
                        t = Texture::from_bytes(img.width, img.height, 4, bytes, Texture::Filter::LinearMipmap,
                                                Texture::Wrap::Repeat);
                    else if (img.component == 3) {
                        // The whole buffer starts at 255, so the alpha bytes are already opaque
                        // and the loop copies colour only. Pixel 2 moves from bytes 6 to 8 to
                        // bytes 8 to 10, and byte 11 keeps its 255.
                        QByteArray rgba(static_cast<qsizetype>(img.width) * img.height * 4, char(255));
                        for (qsizetype i = 0; i < static_cast<qsizetype>(img.width) * img.height; ++i)
                            for (int c = 0; c < 3; ++c)
                                rgba[i * 4 + c] = bytes[i * 3 + c];
                        t = Texture::from_bytes(img.width, img.height, 4, rgba, Texture::Filter::LinearMipmap,
                                                Texture::Wrap::Repeat);
                    }
                }
            }
        }
        textures.insert(index, t);
        return t;
    }

    std::shared_ptr<Material> material(int index)
    {
        // A primitive without a material arrives with an index outside the list. That index is
        // cached like the others, so all such primitives with the same index share one plain white
        // material.
        if (materials.contains(index))
            return materials.value(index);
        auto m = Material::lit(Qt::white);
        if (index >= 0 && index < static_cast<int>(model.materials.size())) {
            const tinygltf::Material& src = model.materials[static_cast<size_t>(index)];
            const auto& f = src.pbrMetallicRoughness.baseColorFactor;
            if (f.size() == 4)
                m->set_parameter(QStringLiteral("albedo_color"), QColor::fromRgbF(f[0], f[1], f[2], f[3]));
            m->set_parameter(QStringLiteral("roughness"), src.pbrMetallicRoughness.roughnessFactor);
            // An index outside the texture list, as for a material without a base-colour texture,
            // yields null here. use_texture is then left unset and the base colour stands alone.
            if (auto t = texture(src.pbrMetallicRoughness.baseColorTexture.index)) {
                m->set_texture(QStringLiteral("albedo_texture"), t);
                m->set_parameter(QStringLiteral("use_texture"), true);
            }
            if (src.alphaMode == "BLEND")
                m->transparent = true;
            if (src.doubleSided)
                m->cull = Material::Cull::None;
        }
        materials.insert(index, m);
        return m;
    }

    // Adds one MeshNode under `parent` for each usable triangle primitive. An index outside the
    // mesh list, as for a node without a mesh, adds nothing.
    void add_mesh(RenderNode* parent, int mesh_index)
    {
        if (mesh_index < 0 || mesh_index >= static_cast<int>(model.meshes.size()))
            return;
        for (const tinygltf::Primitive& prim : model.meshes[static_cast<size_t>(mesh_index)].primitives) {
            // A mode of -1 is let through as triangles; points, lines, strips and fans are
            // skipped.
            if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1)
                continue;
            // A missing attribute gives -1, which read_floats() rejects as out of range. It then
            // sets the component count to 0, so the checks below drop the attribute.
            auto attr = [&prim](const char* name) {
                auto it = prim.attributes.find(name);
                return it == prim.attributes.end() ? -1 : it->second;
            };
            // Shared by all the reads below and overwritten by each, so every check has to
            // directly follow its own read.
            int comps = 0;
            const std::vector<float> pos = read_floats(model, attr("POSITION"), comps);
            // Positions are the one attribute a primitive cannot do without. Their number n is the
            // vertex count that the other attributes must match.
            if (pos.empty() || comps != 3)
                continue;
            Mesh::Arrays a;
            const size_t n = pos.size() / 3;
            for (size_t i = 0; i < n; ++i)
                a.positions.emplace_back(pos[i * 3], pos[i * 3 + 1], pos[i * 3 + 2]);
            // Optional attributes are taken whole or not at all: with n = 4, normals need exactly
            // 12 floats, otherwise the array stays empty.
            const std::vector<float> nor = read_floats(model, attr("NORMAL"), comps);
            if (comps == 3 && nor.size() == n * 3)
                for (size_t i = 0; i < n; ++i)
                    a.normals.emplace_back(nor[i * 3], nor[i * 3 + 1], nor[i * 3 + 2]);
            const std::vector<float> uv = read_floats(model, attr("TEXCOORD_0"), comps);
            if (comps == 2 && uv.size() == n * 2)
                for (size_t i = 0; i < n; ++i)
                    a.uvs.emplace_back(uv[i * 2], uv[i * 2 + 1]);
            // Colours may have three or four components, so `comps` is also the step through the
            // array. Three-component colours get alpha 1: vertex 2 then reads floats 6, 7 and 8.
            const std::vector<float> col = read_floats(model, attr("COLOR_0"), comps);
            if ((comps == 3 || comps == 4) && col.size() == n * static_cast<size_t>(comps))
                for (size_t i = 0; i < n; ++i)
                    a.colors.emplace_back(col[i * comps], col[i * comps + 1], col[i * comps + 2],
                                          comps == 4 ? col[i * comps + 3] : 1.0f);
            // A primitive without an index accessor keeps an empty index list.
            if (prim.indices >= 0)
                a.indices = read_indices(model, prim.indices);
            auto mesh = Mesh::from_arrays(std::move(a));
            parent->add_child(std::make_unique<MeshNode>(mesh, material(prim.material)));
        }
    }

    void add_node(RenderNode* parent, int node_index, int depth)
    {
        // The depth limit ends the recursion when a broken file makes a node its own descendant.
        // The scene's roots have depth 0, so levels 0 to 64 are built and anything deeper is left
        // out.
        if (node_index < 0 || node_index >= static_cast<int>(model.nodes.size()) || depth > 64)
            return;
        const tinygltf::Node& src = model.nodes[static_cast<size_t>(node_index)];
        // The parent takes ownership and the raw pointer is kept only to fill the node in and to
        // hang its mesh and children below it.
        auto* node = parent->add_child(std::make_unique<RenderNode>());
        node->setObjectName(QString::fromStdString(src.name));
        if (src.matrix.size() == 16) {
            // glTF stores doubles column by column, while QMatrix4x4 reads a float array row by
            // row. Without the transpose the translation in elements 12 to 14 would end up in the
            // bottom row.
            float m[16];
            for (int i = 0; i < 16; ++i)
                m[i] = static_cast<float>(src.matrix[static_cast<size_t>(i)]);
            node->set_transform(QMatrix4x4(m).transposed()); // glTF is column-major
        } else {
            // Parts the file leaves out keep neutral values: no translation, scale 1 and the
            // identity rotation.
            QVector3D t, s(1, 1, 1);
            QQuaternion r;
            if (src.translation.size() == 3)
                t = QVector3D(src.translation[0], src.translation[1], src.translation[2]);
            if (src.scale.size() == 3)
                s = QVector3D(src.scale[0], src.scale[1], src.scale[2]);
            // glTF orders a quaternion x, y, z, w, but QQuaternion takes the scalar first, hence
            // element 3 in front.
            if (src.rotation.size() == 4)
                r = QQuaternion(src.rotation[3], src.rotation[0], src.rotation[1], src.rotation[2]);
            node->set_trs(t, r, s);
        }
        add_mesh(node, src.mesh);
        for (int child : src.children)
            add_node(node, child, depth + 1);
    }
};

} // namespace

std::unique_ptr<RenderNode> GltfLoader::load(const QString& path)
{
    if (!QFileInfo(path).isFile()) {
        qWarning().noquote() << QStringLiteral("GltfLoader: '%1' nicht gefunden.").arg(path);
        return nullptr;
    }
    // The parsed model lives only until load() returns. Vertices and pixels are copied out of it
    // while the tree is built, so the returned nodes do not depend on it.
    tinygltf::TinyGLTF loader;
    tinygltf::Model model;
    std::string err, warn;
    if (!loader.LoadBinaryFromFile(&model, &err, &warn, path.toStdString())) {
        qWarning().noquote() << QStringLiteral("GltfLoader: '%1' ist kein gültiges glTF-Binärmodell: %2")
                                    .arg(path, QString::fromStdString(err));
        return nullptr;
    }
    // An extra node named after the file sits above the glTF roots, so a model with several roots
    // still comes back as one tree.
    auto root = std::make_unique<RenderNode>();
    root->setObjectName(QFileInfo(path).completeBaseName());
    Builder builder{model, {}, {}};
    // Without a default scene the first one is used. If the file has no scenes, 0 < 0 fails and
    // the branch below looks for roots itself.
    int scene = model.defaultScene >= 0 ? model.defaultScene : 0;
    if (scene < static_cast<int>(model.scenes.size())) {
        for (int n : model.scenes[static_cast<size_t>(scene)].nodes)
            builder.add_node(root.get(), n, 0);
    } else {
        // Without a scene every node that is nobody's child is a root.
        std::vector<bool> is_child(model.nodes.size(), false);
        // Marks each node that is listed as a child, ignoring indices outside the list. With nodes
        // 0, 1 and 2 where 0 has child 1, the loop below starts at 0 and 2.
        for (const auto& n : model.nodes)
            for (int c : n.children)
                if (c >= 0 && c < static_cast<int>(is_child.size()))
                    is_child[static_cast<size_t>(c)] = true;
        for (int n = 0; n < static_cast<int>(model.nodes.size()); ++n)
            if (!is_child[static_cast<size_t>(n)])
                builder.add_node(root.get(), n, 0);
    }
    return root;
}

#else

std::unique_ptr<RenderNode> GltfLoader::load(const QString& path)
{
    qWarning().noquote() << QStringLiteral("GltfLoader: '%1' kann nicht geladen werden (ohne glTF-Unterstützung gebaut).")
                                .arg(path);
    return nullptr;
}

#endif
