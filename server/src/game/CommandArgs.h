#pragma once
// Reading command arguments strictly: a value of the wrong type or outside
// its range refuses the whole command.

#include <QJsonObject>

namespace command_args {

// A number: absent is fine (`present` false, `out` unchanged); anything but
// a finite number within [lo, hi] gives false.
bool number(const QJsonObject& args, const char* key, double lo, double hi, double& out, bool& present);
// A whole number (a JSON number without fraction); false otherwise.
bool integer(const QJsonObject& args, const char* key, qint64& out);

} // namespace command_args
