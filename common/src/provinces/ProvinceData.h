#pragma once
// The province graph (data/geo/provinces.json): the nodes on which the
// simulation places units, buildings and battles. Land provinces have the
// node numbers 0..P-1, sea areas P..P+S-1; the server uses the same numbers.
// Each node has a position (unit vector in the globe frame), a name and an
// owning country ("" and "Seegebiet" for sea areas). Loaded once, read-only
// afterwards. Produced by tools/geo/build_provinces.
//
// The file's "adjacency" (one list of neighbour nodes per node) is read for
// the server's routing; the client does not use it.

#include <QHash>
#include <QString>
#include <QVector3D>
#include <cstdint>
#include <memory>
#include <vector>

class ProvinceData {
public:
    static constexpr const char* PATH = "data/geo/provinces.json";
    static constexpr const char* SEA_NAME = "Seegebiet";

    // A new graph, or nothing when the file is missing or invalid (one
    // warning each). Province ids must be exactly 0..P-1 and sea ids 0..S-1,
    // each once; adjacency entries must name existing nodes.
    static std::unique_ptr<ProvinceData> load_from(const QString& path = QString::fromLatin1(PATH));

    // P.
    int province_count() const { return _province_count; }
    // P + S.
    int size() const { return static_cast<int>(_positions.size()); }
    bool is_sea(int node) const { return node >= _province_count; }

    // The country's province closest to `point` (a unit vector), among its
    // coastal ones when `coastal_only`; the first in file order wins a tie.
    // -1 when there is no candidate. Allocates nothing.
    int nearest_province(const QString& code, const QVector3D& point, bool coastal_only = false) const;
    // The sea node closest to `point`, -1 without sea areas.
    int nearest_sea(const QVector3D& point) const;
    // The node's name, "?" outside 0..size()-1.
    QString node_name(int node) const;

    // Indexed by node number, size() long.
    const std::vector<QVector3D>& positions() const { return _positions; }
    const std::vector<QString>& names() const { return _names; }
    const std::vector<QString>& countries() const { return _countries; }
    const std::vector<uint8_t>& coastal() const { return _coastal; }

    // Neighbour nodes of a node as the file lists them (ascending); empty
    // outside 0..size()-1 and for a file without adjacency.
    const std::vector<int>& neighbours(int node) const;
    bool has_adjacency() const { return !_adjacency.empty(); }

private:
    ProvinceData() = default;

    int _province_count = 0;
    std::vector<QVector3D> _positions;
    std::vector<QString> _names;
    std::vector<QString> _countries;
    std::vector<uint8_t> _coastal;
    QHash<QString, std::vector<int>> _provinces_by_country;  // file order
    std::vector<std::vector<int>> _adjacency;                // empty or size() long
};
