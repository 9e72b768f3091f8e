within P;
model M
end M;
model N
end N;
