// Sets or unsets an environment variable for one scope, giving back the old
// value at its end.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

class EnvGuard {
  std::string name_;
  std::optional<std::string> old_;

 public:
  EnvGuard(const std::string& name, const char* value) : name_(name) {
    if (const char* v = std::getenv(name.c_str())) old_ = v;
    if (value)
      ::setenv(name.c_str(), value, 1);
    else
      ::unsetenv(name.c_str());
  }
  ~EnvGuard() {
    if (old_)
      ::setenv(name_.c_str(), old_->c_str(), 1);
    else
      ::unsetenv(name_.c_str());
  }
  EnvGuard(const EnvGuard&) = delete;
  EnvGuard& operator=(const EnvGuard&) = delete;
};
