package PQ
  constant Real c9[:] = {i*i for i in 1:3};
  constant Real d9[3] = {i*i for i in 1:3};
  constant Integer e9[:] = {2*i for i in 1:3};
  constant Real k = 5;
  // Reads another constant of the package.
  constant Real f9[:] = {k*i for i in 1:2};
  function fq input Real x; output Real y; algorithm y := c9[3]*x; end fq;
  model L2 Real y = d9[2]*time; end L2;
  model L3 Real y = fq(time); end L3;
  model L4 Real y = e9[3]*time; end L4;
  model L6 Real y = sum(c9)*time; end L6;
  // A model's own constructor over a parameter stays a parameter.
  model L7 parameter Real p = 2; parameter Real q[2] = {p*i for i in 1:2}; Real y = q[2]*time; end L7;
end PQ;
