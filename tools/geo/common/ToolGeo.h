#pragma once
// vt_toolgeo: the shared library of the geography preparation tools
// (tools/geo/build_country_map, build_borders, build_provinces).
//
// Link `vt_toolgeo` and include "ToolGeo.h" (or the single headers). All
// functions are deterministic: the same input files give the same output
// bytes on every run. Nothing throws; failures come back as an empty
// std::optional / false plus a message in `*error`.
//
//   GeoFeature.h        LonLat, Ring, Polygon, Polyline, GeoFeature
//                       (properties as QJsonObject, polygons and lines in
//                       degrees, file order kept).
//   GeoJsonReader.h     GeoJsonReader::read(path, &error): FeatureCollection
//                       from a .geojson or .geojson.gz file; Polygon and
//                       MultiPolygon become polygons, LineString and
//                       MultiLineString become lines. default_source_dir()
//                       and source_path("geo/x.geojson.gz") find the raw data.
//   CsvTable.h          CsvTable::load(path, &error): RFC 4180 CSV with a
//                       header row (quoted fields, "" escapes, newlines in
//                       quotes, UTF-8); value(row, "COLUMN").
//   ZlibIo.h            ZlibIo::gunzip / inflate_zlib / deflate_zlib and
//                       write_file (atomic, via QSaveFile).
//   EquirectGrid.h      EquirectGrid{width, height}: cell <-> lon/lat, the
//                       pixel coordinates used by the rasteriser, spherical
//                       cell area in km², and unit_vector() in the globe frame
//                       (x = −cos φ sin λ, y = sin φ, z = −cos φ cos λ).
//   ScanlineRasterizer.h ScanlineRasterizer::rasterize(grid, polygon, fn):
//                       calls fn(row, x_begin, x_end) for every run of cells
//                       whose centre lies inside the polygon (even-odd rule
//                       over all rings, so holes stay empty).
//   PoliticalView.h     PoliticalView::load_german(attributes_csv): the unit
//                       that holds a unit's / an admin-1 polygon's land in
//                       Germany's view (ADM0_A3_DE; Crimea UA-43 and
//                       Sevastopol UA-40 -> UKR). Use country_of_admin1() for
//                       every admin-1 polygon.
//
// Conventions: longitudes −180..180 west to east, latitudes −90..90;
// grid row 0 is the northern edge, column 0 starts at 180° W; the Earth is a
// sphere of radius EARTH_RADIUS_KM.

#include "CsvTable.h"
#include "EquirectGrid.h"
#include "GeoFeature.h"
#include "GeoJsonReader.h"
#include "PoliticalView.h"
#include "ScanlineRasterizer.h"
#include "ZlibIo.h"
