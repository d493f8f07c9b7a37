#pragma once

namespace lexoria::sonarik {

// Base of the parameter sets of the recognition services.
class Parameter {
public:
  virtual ~Parameter() = default;
};

}  // namespace lexoria::sonarik
