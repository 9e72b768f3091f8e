// The unknown name is reported once, and each operator around it refuses
// its argument once: not once per guard of abs and sqrt.
model T
  Real x = abs(sqrt(abs(undefinedName)));
end T;
