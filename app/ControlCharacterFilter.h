#pragma once

#include <QValidator>

namespace plix {

// Drops control characters (line breaks, tabs, carriage returns) from what
// reaches a single-line box, so text pasted or dropped with a stray line end
// is judged by what shows. Everything else passes unchanged; nothing is
// refused.
class ControlCharacterFilter : public QValidator {
    Q_OBJECT

public:
    explicit ControlCharacterFilter(QObject* parent) : QValidator(parent) {}

    State validate(QString& input, int& position) const override;
};

}  // namespace plix
