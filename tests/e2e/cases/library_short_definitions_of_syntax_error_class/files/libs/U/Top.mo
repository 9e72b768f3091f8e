within U;
model Top
model Inner
Real i = ;
end Inner;
Real z = 2*time;
end Top;
