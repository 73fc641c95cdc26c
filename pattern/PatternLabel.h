#pragma once

#include <QLabel>
#include <cstdint>

namespace plix {

// One label of the pattern area (a button, a palette swatch or the current
// colour): opaque, centred caption, and a press with any mouse button reports
// the label's index in its array.
class PatternLabel : public QLabel {
    Q_OBJECT

public:
    PatternLabel(int index, QWidget* parent);

    int Index() const { return m_index; }

    void SetBackColor(std::uint32_t rgb);
    std::uint32_t BackColor() const;
    void SetForeColor(std::uint32_t rgb);
    std::uint32_t ForeColor() const;

    // The words that stand in for the colour: tooltip and accessible name.
    void SetSpokenText(const QString& text);

signals:
    void Pressed(int index);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void SetColor(QPalette::ColorRole role, std::uint32_t rgb);

    int m_index;
};

}  // namespace plix
