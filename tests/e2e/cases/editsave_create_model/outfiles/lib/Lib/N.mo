within Lib;
model N
end N;

