// import_world_data: writes client/data/world/world_2026.json, the world's
// start values, from the staged public statistics. Run by developers; the
// output is committed. The same inputs always give the same bytes.

#include "CsvTable.h"
#include "FigureTable.h"
#include "RawSourceReader.h"
#include "WorldFileBuilder.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>
#include <QTextStream>

// Runs in fixed stages: country list, source tables, derived series, selection, file, report. A
// failure in reading or writing prints a message to stderr and returns 1, and the output is not
// touched before all sources have been read.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Writes the world start data file from the staged statistics."));
    parser.addHelpOption();
    // The default paths are joined to VELTRION_SOURCE_DIR at compile time, so the macro must
    // expand to a string literal.
    const QCommandLineOption sources_option(
        QStringLiteral("sources"), QStringLiteral("Folder of the staged sources (with geo/ and stats/)."),
        QStringLiteral("dir"), QStringLiteral(VELTRION_SOURCE_DIR "/../shared/sources"));
    const QCommandLineOption out_option(QStringLiteral("out"), QStringLiteral("File to write."), QStringLiteral("file"),
                                        QStringLiteral(VELTRION_SOURCE_DIR "/client/data/world/world_2026.json"));
    parser.addOption(sources_option);
    parser.addOption(out_option);
    // Handles --help and unknown options itself by ending the process, so the code below sees only
    // valid arguments.
    parser.process(app);

    QTextStream out(stdout);
    QTextStream err(stderr);
    const QDir sources(parser.value(sources_option));

    // The country list: every admin-0 unit of Natural Earth, in its table's order.
    CsvTable units;
    QString error;
    if (!units.load(sources.filePath(QStringLiteral("geo/ne_10m_admin_0_countries_attributes.csv")), &error)
        || !units.has_column(QStringLiteral("ADM0_A3"))) {
        // An empty `error` here means the file loaded but lacks the column.
        err << "import_world_data: " << (error.isEmpty() ? QStringLiteral("no ADM0_A3 column") : error) << "\n";
        return 1;
    }
    QStringList codes;
    QHash<QString, QString> names;
    for (int r = 0; r < units.row_count(); ++r) {
        const QString code = units.cell(r, QStringLiteral("ADM0_A3"));
        // The first row of a code wins, for its place in the order and for its name. The list
        // keeps the order, while the hash only serves the name lookup in the report.
        if (code.isEmpty() || codes.contains(code))
            continue;
        codes << code;
        names.insert(code, units.cell(r, QStringLiteral("NAME")));
    }

    const QDate start = QDate::fromString(QString::fromLatin1(WorldFileBuilder::START_DATE), Qt::ISODate);
    RawSourceReader reader(sources.filePath(QStringLiteral("stats")), start);
    FigureTable table;
    // The chain stops at the first reader that fails, so `error` holds that reader's message.
    if (!reader.read_wdi(table, &error) || !reader.read_wgi(table, &error) || !reader.read_sipri(table, &error)
        || !reader.read_factbook(table, &error)) {
        err << "import_world_data: " << error << "\n";
        return 1;
    }
    // Needs the series of all readers, and must come before build, which looks the ratios up.
    WorldFileBuilder::add_derived_series(table, codes);

    QMap<QString, int> coverage;
    QStringList without_data;
    const QJsonObject root = WorldFileBuilder::build(table, codes, coverage, without_data);

    const QString out_path = parser.value(out_option);
    QDir().mkpath(QFileInfo(out_path).absolutePath());
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed run
    // leaves the existing file as it was.
    QSaveFile file(out_path);
    const QByteArray bytes = QJsonDocument(root).toJson(QJsonDocument::Indented);
    // A short write counts as a failure too, and then commit is not reached.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        err << "import_world_data: cannot write " << out_path << "\n";
        return 1;
    }

    out << "wrote " << out_path << " (" << bytes.size() << " bytes), " << codes.size() << " units, "
        << codes.size() - without_data.size() << " with start data\n\n";
    // Width -40 pads the path on the right; the 9 used for the counts below is the length of
    // "countries", so the numbers end flush with the heading.
    out << QStringLiteral("%1  %2\n").arg(QStringLiteral("path"), -40).arg(QStringLiteral("countries"));
    for (const PathRule& rule : WorldFileBuilder::rules())
        out << QStringLiteral("%1  %2\n").arg(rule.path, -40).arg(coverage.value(rule.path), 9);
    out << "\nwithout any start data (" << without_data.size() << "):\n";
    for (const QString& code : without_data)
        out << "  " << code << "  " << names.value(code) << "\n";
    return 0;
}
