// A value or the reason there is none. Engine calls that can fail at the boundary return one.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace sb {

template <class T>
class Result {
  public:
    static Result ok(T value) {
        Result r;
        r.value_ = std::move(value);
        return r;
    }
    static Result fail(std::string error) {
        Result r;
        r.error_ = std::move(error);
        return r;
    }
    bool has_value() const { return value_.has_value(); }
    explicit operator bool() const { return has_value(); }
    T& value() { return *value_; }
    const T& value() const { return *value_; }
    T* operator->() { return &*value_; }
    const T* operator->() const { return &*value_; }
    T& operator*() { return *value_; }
    const T& operator*() const { return *value_; }
    const std::string& error() const { return error_; }

  private:
    std::optional<T> value_;
    std::string error_;
};

}  // namespace sb
