model OV
  constant Integer big = 2147483647;
  // The largest Integer is exact.
  constant Integer mx = big * big * 2 + big * 4 + 1;
  constant Integer r = mx + 1;
end OV;
