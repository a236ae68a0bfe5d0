#pragma once
// The 2D container of the game scene's panels, laid over the 3D view. Only
// its visible children take pointer input: everywhere else the pointer
// reaches the globe below.

#include <QWidget>

class UiLayer : public QWidget {
    Q_OBJECT
public:
    explicit UiLayer(QWidget* parent = nullptr);
    ~UiLayer() override;

    // Recomputes the input area from the visible children.
    void update_input_area();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};
