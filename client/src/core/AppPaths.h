#pragma once
// Where the client finds its assets, the server executable and the user's files.
//
// A development run is a run of the client from the build tree of a checkout:
// the build writes the marker file "veltrion-dev.ini" beside the executables,
// naming the checkout's client/ folder and the built server. Without the
// marker (after `cmake --install`) the assets and the server lie beside the
// client executable.

#include <QString>

class AppPaths {
public:
    static constexpr const char* DEV_MARKER = "veltrion-dev.ini";

    static bool is_dev_run();
    // Folder holding data/, shaders/, textures/, icons/, fonts/, models/, audio/.
    static QString client_dir();
    // Absolute path of an asset given relative to client_dir() ("data/geo/countries.json").
    static QString asset(const QString& relative);
    // Path of the simulation server executable ("veltriond"; "veltriond.exe" on
    // Windows): the built one in a development run, "server/veltriond" beside
    // the client once installed.
    static QString server_executable();
    // The start data handed to the local server: the checkout's
    // "data/world/world_2026.json" in a development run, "server/data/world_2026.json"
    // beside the client once installed. The server finds the geography files
    // ("countries.json", "provinces.json") in "../geo/" of that file's folder, or beside it.
    static QString server_data_file();
    // The user data directory (settings.cfg, session.cfg, saves/); created on demand.
    static QString user_data_dir();
    // Path of a file in the user data directory.
    static QString user_file(const QString& name);

    // Overrides for tests and for copies of the client in other folders.
    // An empty string returns to the default.
    static void set_client_dir(const QString& dir);
    static void set_user_data_dir(const QString& dir);
    static void set_server_executable(const QString& path);
};
