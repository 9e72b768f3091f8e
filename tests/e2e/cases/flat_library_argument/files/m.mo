model M
  Lib.Blocks.Gain gain(k = Lib.g);
equation
  gain.u = time;
end M;
