model S
  extends F.All;
end S;
