#pragma once

#include <QString>
#include <stdexcept>

namespace kit::report {

// Every failure of the report engine: a missing or unreadable template, an
// expression or script the engine cannot run, an output file it cannot write.
// what() carries the text shown to the user; templateName() the template file
// the error is about (empty when it is not about a file).
class ReportError : public std::runtime_error {
public:
    explicit ReportError(const QString &message, const QString &templateName = {})
        : std::runtime_error(message.toStdString()), m_message(message), m_templateName(templateName) {}
    QString message() const { return m_message; }
    QString templateName() const { return m_templateName; }

private:
    QString m_message;
    QString m_templateName;
};

} // namespace kit::report
