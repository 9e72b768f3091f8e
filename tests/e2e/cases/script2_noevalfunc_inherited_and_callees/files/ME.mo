model ME
  Real y = E1.fd(time);
end ME;
