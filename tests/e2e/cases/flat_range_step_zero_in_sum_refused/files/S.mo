model S
  constant Integer s = sum(i for i in 1:0:3);
end S;
