#pragma once
// Reads the pronunciation-error section of a recognition reply against the process-wide
// table of error types (20 built in; loaded definitions add to it or adjust it).
#include <optional>
#include <string_view>
#include <vector>

#include "speech/sonarik/errortracer/ErrorTracer_Error.h"
#include "speech/sonarik/errortracer/ErrorTracer_ErrorType.h"

namespace lexoria::sonarik {

class ErrorTracer {
public:
  static constexpr const char* KAIGYOU_CODE = "\n";

  ErrorTracer() = delete;

  // The errors of known types in section order; none when the section cannot be read.
  static std::optional<std::vector<ErrorTracer_Error>> evaluate(std::string_view section);

  // The live table.
  static const ErrorTypeMap& errorTypes();
  // Merges loaded definitions into the table; nothing is ever removed.
  static void errorTypes(const ErrorTypeMap& types);

  // Places a score in a type's range: 1 at or above `to`, 0 at or below `from`, else the
  // fraction rounded to 9 places.
  static double evaluation(double score, double from, double to);
};

}  // namespace lexoria::sonarik
