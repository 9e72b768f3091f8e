model As Real x(start = 1, fixed = true); equation der(x) = -x; assert(time < 0.5, "too late"); end As;
model D Real x(start = 1, fixed = true); equation der(x) = -x; end D;
