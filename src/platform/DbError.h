#pragma once

#include <QString>
#include <stdexcept>

// A failed statement, an unopenable file or a Null read where a value is
// required. Record operations let it reach their caller.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};
