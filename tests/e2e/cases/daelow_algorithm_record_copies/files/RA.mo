record R Real a; Real b; end R;
model RA R rs[2]; equation rs[1].a = time; rs[1].b = 1; rs[2].a = 2*time; rs[2].b = 2; end RA;
