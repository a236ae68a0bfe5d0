#pragma once
// A client state (offline Net and GameState) fed server messages directly,
// for the layers that read the server's data.

#include "CommandLine.h"
#include "FrameDriver.h"
#include "GameState.h"
#include "Net.h"

#include <QJsonArray>
#include <QJsonObject>
#include <memory>

namespace globetest {

struct StateHarness {
    FrameDriver driver;
    std::unique_ptr<Net> net;
    std::unique_ptr<GameState> state;

    StateHarness()
    {
        driver.set_manual(true);
        CommandLine::set_global(CommandLine({QStringLiteral("--offline")}));
        net = std::make_unique<Net>(&driver);
        CommandLine::set_global(CommandLine());
        state = std::make_unique<GameState>(net.get());
    }
    ~StateHarness()
    {
        state.reset();
        net.reset();
    }
    // A server message as Net hands it on.
    void feed(const QString& type, const QJsonObject& payload) { emit net->message_received(type, 0, payload); }
    // An economy table with one column "gdp_usd".
    void economy(const QList<std::pair<QString, double>>& gdp)
    {
        QJsonObject values;
        for (const auto& [code, value] : gdp)
            values.insert(code, QJsonArray{value});
        feed(QStringLiteral("economy"),
             QJsonObject{{QStringLiteral("fields"), QJsonArray{QStringLiteral("gdp_usd")}}, {QStringLiteral("values"), values}});
    }
};

} // namespace globetest
