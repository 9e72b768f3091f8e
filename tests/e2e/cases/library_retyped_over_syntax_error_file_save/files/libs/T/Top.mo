within T;
model Top
Real z = 2*time;
end Tpo;
