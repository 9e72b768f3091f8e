within T.S;
model Ok
Real w = 4*time;
end Ok;
