// How every operation of the platform layer that can fail reports it: one
// small record holding the system's errno value, so that callers test one
// thing and messages can give the system's own reason.
#ifndef PERGOLT_PLATFORM_STATUS_H_
#define PERGOLT_PLATFORM_STATUS_H_

namespace platform {

// The layer's own reasons, for what it refuses by itself; errno values are
// positive, so these never meet one.
inline constexpr int kNotRegularFile = -1;

class [[nodiscard]] Status {
 public:
  constexpr Status() = default;  // success
  constexpr explicit Status(int error) : error_(error) {}

  constexpr bool ok() const { return error_ == 0; }
  // 0, an errno value, or one of the layer's own reasons above.
  constexpr int error() const { return error_; }
  friend constexpr bool operator==(Status, Status) = default;

 private:
  int error_ = 0;
};

// The errno value of a call that just failed; a failure that left none (a
// write that put down nothing, a fault of the test hook) is an I/O error.
Status LastError();

// The reason in words: the system's for an errno value, the layer's own for
// its reasons; "" for success.
const char* Describe(Status status);

}  // namespace platform

#endif  // PERGOLT_PLATFORM_STATUS_H_
