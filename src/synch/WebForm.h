#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

// The pieces of a request to the online service that must match byte for byte
// what the service parses: the query encoding and the multipart body.

// Letters A-Z, a-z and digits stay; every other character becomes "%" and two
// upper-case hex digits of the low 8 bits of its UTF-16 code unit (a blank is
// %20, "é" %E9, the euro sign %AC).
QString urlEncode(QStringView text);

// 16 random decimal digits that do not occur in data.
QString makeBoundary(const QString& data);
// The same with the draws taken from draw (each call: 16 digits); tests use it.
QString makeBoundary(const QString& data, const std::function<QString()>& draw);

// The multipart/form-data body with one part "mydata" holding data, lines
// ending CR LF, in UTF-8 as it is sent.
QByteArray buildMultipartBody(const QString& boundary, const QString& data);
// The one extra request header line for that body.
QString multipartHeader(const QString& boundary);
