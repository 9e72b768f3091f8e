record R Real a; Real b; end R;
model Q6 parameter R p = R(1, 2); R r; algorithm r := p; end Q6;
