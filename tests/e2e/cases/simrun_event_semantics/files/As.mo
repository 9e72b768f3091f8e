model As
  Real x;
equation
  x = 2 * time;
  assert(x < 1, "x too large");
end As;
