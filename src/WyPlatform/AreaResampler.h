#pragma once
// Area-weighted resampling: each input value covers `step` output samples and every output
// sample is the average of the input over its span.
namespace lexoria {

class AreaResampler {
public:
  explicit AreaResampler(double step = 1) : step_(step) {}
  void reset(double step) {
    step_ = step;
    acc_ = 0;
    filled_ = 0;
  }
  // Feeds one input value; `emit(double)` gets every completed output sample.
  template <class Emit>
  void add(double x, Emit&& emit) {
    double remaining = 1;
    while (remaining > 0) {
      if (filled_ + step_ * remaining < 1) {
        acc_ += x * remaining;
        filled_ += step_ * remaining;
        remaining = 0;
      } else {
        const double part = (1 - filled_) / step_;
        acc_ += x * part;
        remaining -= part;
        emit(acc_ * step_);
        acc_ = 0;
        filled_ = 0;
      }
    }
  }
  // The partly filled last sample, as the recording was always finished: acc * filled * step.
  bool hasPartial() const { return filled_ > 0; }
  double partial() const { return acc_ * filled_ * step_; }
  void clear() {
    acc_ = 0;
    filled_ = 0;
  }

private:
  double step_;
  double acc_ = 0;
  double filled_ = 0;
};

}  // namespace lexoria
