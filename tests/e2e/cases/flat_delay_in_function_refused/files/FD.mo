function fd
  input Real u;
  output Real y;
algorithm
  y := delay(u, 0.1);
end fd;

function fdb
  input Real u;
  output Real y = delay(u, 0.1);
end fdb;

model FD
  Real y = fd(time);
end FD;

model FDb
  Real y = fdb(time);
end FDb;
