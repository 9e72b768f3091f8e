package RF
  record RA Real v[3] = {1, 2, 3}; Real w = sum(v); end RA;
  record RE Real v[3] = {1, 2, 3}; Real w = v[1] + v[3]; end RE;
  function raw input RA r; output Real y; algorithm y := r.w + r.v[3]; end raw;
  model RAM Real y4 = raw(RA(v = {time, 2, 3})); end RAM;
  model RAP parameter RA pa = RA(v = {4, 5, 6}); Real y = pa.w*time; end RAP;
  model REP parameter RE pe = RE(v = {4, 5, 6}); Real y = pe.w*time; end REP;
  model RAD RA ra; end RAD;
end RF;
